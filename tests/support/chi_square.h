#pragma once

#include <vector>

// The chi-square check of the draw tests: observed counts against the
// probabilities they should fall by.

// Upper 0.1 % points of the chi-square distribution by degrees of freedom
// (standard tables), for 1 to 11 degrees.
double ChiSquareCritical001(int degreesOfFreedom);

// Pearson's statistic of observed counts against probabilities (summing to 1).
double ChiSquare(const std::vector<int>& observed, const std::vector<double>& probabilities);
