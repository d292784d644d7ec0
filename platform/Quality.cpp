// Names of the device classes, for log lines and analytics.
#include "platform/Quality.h"

std::string_view QualityName(Quality quality) {
    switch (quality) {
        case Quality::Worst:
            return "Worst";
        case Quality::Low:
            return "Low";
        case Quality::Medium:
            return "Medium";
        case Quality::High:
            return "High";
    }
    return "Unknown";
}
