/*
 * Checks the message layer against a recording presenter. The language flag picks which of the two
 * texts is shown, and the caption and box type reach the presenter. The presenter's answer is
 * returned to the caller, and with no presenter set the default one answers yes. Also checks
 * single-placeholder text formatting.
 */
#include "platform/Message.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/MessageRecorder.h"

namespace {

TEST(Message, LanguagePicksTheTextAndThePresenterAnswers) {
    // The recorder answers No to every box, so the first call's result shows that the presenter's
    // answer is passed back unchanged.
    testsupport::MessageRecorder rec(platform::MessageAnswer::No);
    platform::SetMessagePresenter(&rec);
    platform::SetMessageCaption("Suite");
    platform::SetMessageLanguageEnglish(false);
    EXPECT_EQ(platform::ShowBilingualMessage("中文", "English", platform::kBoxConfirm),
              platform::MessageAnswer::No);
    platform::SetMessageLanguageEnglish(true);
    platform::ShowBilingualMessage("中文", "English", platform::kBoxError);
    platform::SetMessagePresenter(nullptr);
    const std::vector<testsupport::ShownMessage> shown = rec.Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "中文");
    EXPECT_EQ(shown[0].boxType, 0x24u);
    EXPECT_FALSE(shown[0].english);
    EXPECT_EQ(shown[1].text, "English");
    EXPECT_EQ(shown[1].caption, "Suite");
    EXPECT_EQ(shown[1].boxType, 0x31u);
    // The default presenter answers the affirmative button of the box.
    EXPECT_EQ(platform::ShowBilingualMessage("是", "yes?", platform::kBoxConfirm),
              platform::MessageAnswer::Yes);
}

TEST(Message, FormatMessageText) {
    EXPECT_EQ(platform::FormatMessageText("%s file path error!", "/p/a.ini"), "/p/a.ini file path error!");
    EXPECT_EQ(platform::FormatMessageText("no placeholder", "x"), "no placeholder");
}

}  // namespace
