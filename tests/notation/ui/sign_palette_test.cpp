/*
 * Drives the sign palette without showing it: a notation is set, the child tool buttons are
 * counted and looked up by note, and a click has to come back through the noteChosen signal.
 */
#include "notation/ui/sign_palette.h"

#include <gtest/gtest.h>

#include <QToolButton>

#include "controls/gui_test_app.h"

namespace kotoriba {
namespace {

TEST(SignPalette, EverySignOfTheNotationIsAButtonThatChoosesItsNote) {
    SignPalette palette;
    std::vector<int> chosen;
    QObject::connect(&palette, &SignPalette::noteChosen,
                     [&chosen](int note) { chosen.push_back(note); });
    palette.SetNotation(Notation::KinkoShakuhachi);
    EXPECT_EQ(palette.findChildren<QToolButton*>().size(), 29);
    ASSERT_NE(palette.ButtonOf(64), nullptr);  // ツ meri
    EXPECT_EQ(palette.ButtonOf(59), nullptr);
    EXPECT_FALSE(palette.ButtonOf(64)->icon().isNull());
    palette.ButtonOf(64)->click();
    EXPECT_EQ(chosen, std::vector<int>{64});
    palette.SetNotation(Notation::Shinobue);
    // The count includes every child button still alive, so buttons left over from the first
    // notation would push it above 29.
    EXPECT_EQ(palette.findChildren<QToolButton*>().size(), 29);
    ASSERT_NE(palette.ButtonOf(58), nullptr);
    EXPECT_EQ(palette.ButtonOf(88), nullptr);
}

}  // namespace
}  // namespace kotoriba
