// The device's graphics class, compared numerically: a higher value is a stronger device.
#pragma once

#include <string_view>

enum class Quality { Worst = 0, Low = 100, Medium = 200, High = 300 };

// The value's name ("High"); an integer that is no Quality reads "Unknown".
std::string_view QualityName(Quality quality);
