#pragma once
// Figures taken in a process of their own: this program started again with
// the arguments that make it measure one thing and print the figure, so that
// nothing a run did before (memory the allocator keeps, warm caches, resolved
// symbols) helps.
#include <QStringList>
#include <vector>

// Starts this program with `arguments` and returns the numbers it printed,
// one per line; empty when it failed.
std::vector<double> FiguresOfFreshProcess(const QStringList& arguments);

// Prints a figure for the process that started this one.
void PrintFigure(double figure);

// The middle value (the mean of the two middle ones for an even count); 0 for none.
double Median(std::vector<double> values);

// The resident memory of this process, in megabytes.
double ResidentMegabytes();
