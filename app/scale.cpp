// Choosing the desktop game's scale from the screen's dpi, TUMBRIX_SCALE and the room on screen.
#include "app/scale.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr double kUnscaledDpi = 96;
constexpr int kPictureWidth = 200;
constexpr int kPictureHeight = 400;
// Far beyond any screen; keeps a long run of digits from overflowing.
constexpr int kLargestWritten = 1000;

// A whole number from 1, digits only: "2" and "02", not "+2", "2.0", "2x" or "0". 0 otherwise.
int wholeScale(const std::string& text) {
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return 0;
    }
    int value = 0;
    for (char c : text) value = std::min(kLargestWritten, value * 10 + (c - '0'));
    return value;
}

}  // namespace

int scaleForDpi(double dpi) {
    if (!std::isfinite(dpi) || dpi <= 0) return 1;
    const double rounded = std::floor(dpi / kUnscaledDpi + 0.5);
    return static_cast<int>(std::clamp(rounded, 1.0, static_cast<double>(kLargestWritten)));
}

int largestFittingScale(WindowRoom room) {
    return std::max(1, std::min(room.width / kPictureWidth, room.height / kPictureHeight));
}

ScaleChoice chooseScale(const char* requested, double dpi, WindowRoom room) {
    const int fitting = largestFittingScale(room);
    const int screens = std::min(scaleForDpi(dpi), fitting);
    if (requested == nullptr || *requested == '\0') return {screens, ""};
    const std::string text = requested;
    const int written = wholeScale(text);
    if (written == 0) {
        return {screens, "tumbrix: TUMBRIX_SCALE must be a whole number from 1, not \"" + text +
                             "\"; the screen's scale " + std::to_string(screens) + " is used"};
    }
    if (written > fitting) {
        return {fitting, "tumbrix: TUMBRIX_SCALE=" + text + " does not fit on the screen; " +
                             std::to_string(fitting) + " is used"};
    }
    return {written, ""};
}

ScaleChoice chooseScale(double dpi, WindowRoom room) {
    return chooseScale(std::getenv("TUMBRIX_SCALE"), dpi, room);
}
