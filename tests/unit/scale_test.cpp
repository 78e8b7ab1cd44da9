// The desktop game's scale: the screen's dpi, TUMBRIX_SCALE and the room on screen.
#include "app/scale.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr WindowRoom kRoomFor2 = {1920 - 300, 1200 - 100};  // 2x fits, 3x does not
constexpr WindowRoom kRoomFor1 = {1024 - 300, 768 - 100};   // 800 rows do not fit

struct Case {
    const char* requested;  // TUMBRIX_SCALE; nullptr: not set
    double dpi;             // 0: the desktop says nothing
    WindowRoom room;
    int scale;
    const char* note;       // the start of the line for the player; "" for none
};

const Case kCases[] = {
    // The screen's scale: dpi / 96 to the nearest whole number, halves up.
    {nullptr, 0, kRoomFor2, 1, ""},
    {nullptr, 96, kRoomFor2, 1, ""},
    {nullptr, 120, kRoomFor2, 1, ""},
    {nullptr, 143.9, kRoomFor2, 1, ""},
    {nullptr, 144, kRoomFor2, 2, ""},
    {nullptr, 192, kRoomFor2, 2, ""},
    {nullptr, 48, kRoomFor2, 1, ""},
    {nullptr, -192, kRoomFor2, 1, ""},
    // Never larger than fits, with the window where it opens.
    {nullptr, 288, kRoomFor2, 2, ""},
    {nullptr, 192, kRoomFor1, 1, ""},
    {nullptr, 192, {399, 1100}, 1, ""},
    {nullptr, 192, {400, 800}, 2, ""},
    {nullptr, 192, {100, 100}, 1, ""},
    {"", 192, kRoomFor2, 2, ""},  // set but empty: as if not set
    // TUMBRIX_SCALE takes the place of the screen's scale, up to what fits.
    {"1", 192, kRoomFor2, 1, ""},
    {"2", 0, kRoomFor2, 2, ""},
    {"02", 0, kRoomFor2, 2, ""},
    {"3", 0, {600, 1200}, 3, ""},
    {"3", 192, kRoomFor2, 2, "tumbrix: TUMBRIX_SCALE=3 does not fit on the screen; 2 is used"},
    {"99999999999999999999", 0, kRoomFor2, 2, "tumbrix: TUMBRIX_SCALE=99999999999999999999 does not fit"},
    // Anything but a whole number from 1 is said and left aside for the screen's scale.
    {"0", 192, kRoomFor2, 2, "tumbrix: TUMBRIX_SCALE must be a whole number from 1, not \"0\"; the screen's scale 2 is used"},
    {"-2", 0, kRoomFor2, 1, "tumbrix: TUMBRIX_SCALE must be a whole number from 1, not \"-2\""},
    {"1.5", 0, kRoomFor2, 1, "tumbrix: TUMBRIX_SCALE must be"},
    {"2x", 0, kRoomFor2, 1, "tumbrix: TUMBRIX_SCALE must be"},
    {" 2", 0, kRoomFor2, 1, "tumbrix: TUMBRIX_SCALE must be"},
    {"+2", 0, kRoomFor2, 1, "tumbrix: TUMBRIX_SCALE must be"},
    {"two", 144, kRoomFor1, 1, "tumbrix: TUMBRIX_SCALE must be a whole number from 1, not \"two\"; the screen's scale 1 is used"},
};

TEST(Scale, ChosenFromDpiVariableAndRoom) {
    for (const Case& c : kCases) {
        const std::string what = std::string("TUMBRIX_SCALE ") + (c.requested ? c.requested : "(unset)") +
                                 ", dpi " + std::to_string(c.dpi) + ", room " +
                                 std::to_string(c.room.width) + "x" + std::to_string(c.room.height);
        const ScaleChoice choice = chooseScale(c.requested, c.dpi, c.room);
        EXPECT_EQ(choice.scale, c.scale) << what;
        EXPECT_EQ(choice.note.rfind(c.note, 0), 0u) << what << ": " << choice.note;
        EXPECT_EQ(choice.note.empty(), *c.note == '\0') << what << ": " << choice.note;
    }
}

}  // namespace
