#pragma once

// A point in time as a count of days since 30 December 1899; the fraction is the time of day.
struct TDateTime {
    double Value = 0.0;
};
