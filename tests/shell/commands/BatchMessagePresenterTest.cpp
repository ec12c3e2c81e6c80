/*
 * Tests how messages are handled when no user is there to answer them. CautiousAnswerOf picks an
 * answer for each box type, and BoxButtonsName names that box's buttons. BatchMessageLine turns a
 * caption, box type and text into one line. BatchMessagePresenter writes such lines to a FILE*,
 * counts them and runs the first-message hook once, even when it is called from several threads at
 * the same time.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "marivane/shell/BatchMessagePresenter.h"
#include "platform/Message.h"

namespace {

using platform::MessageAnswer;

TEST(BatchMessages, EveryBoxTypeGetsItsCautiousAnswer) {
    struct Case {
        unsigned box;
        MessageAnswer answer;
        const char* buttons;
    };
    // 0x23 is not one of the named constants, yet it still gets Cancel and the name Yes/No/Cancel.
    const Case cases[] = {
        {platform::kBoxError, MessageAnswer::Cancel, "OK/Cancel"},
        {platform::kBoxConfirm, MessageAnswer::No, "Yes/No"},
        {platform::kBoxDestructiveConfirm, MessageAnswer::Cancel, "OK/Cancel"},
        {platform::kBoxInformation, MessageAnswer::Ok, "OK"},
        {platform::kBoxWarning, MessageAnswer::Ok, "OK"},
        {0x23, MessageAnswer::Cancel, "Yes/No/Cancel"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(marivane::CautiousAnswerOf(c.box), c.answer) << c.box;
        EXPECT_EQ(marivane::BoxButtonsName(c.box), c.buttons) << c.box;
    }
}

TEST(BatchMessages, OneLinePerMessageWithCaptionAndBoxType) {
    EXPECT_EQ(marivane::BatchMessageLine("Can not quit Marivane, while recording or surveying!", "Marivane",
                                         platform::kBoxError),
              "Marivane [0x31 OK/Cancel]: Can not quit Marivane, while recording or surveying!");
    // A CRLF pair becomes a single " / " separator, not two.
    EXPECT_EQ(marivane::BatchMessageLine("确定切换到英文版本?\r\n如确定，请重启软件", "提示", 0x41),
              "提示 [0x41 OK/Cancel]: 确定切换到英文版本? / 如确定，请重启软件");
    // A lone \n and a lone \r each become a separator, a trailing break leaves a trailing " / ",
    // and box type 0 prints as 0x00 with OK alone.
    EXPECT_EQ(marivane::BatchMessageLine("a\nb\rc\n", "M", 0), "M [0x00 OK]: a / b / c / ");
}

TEST(BatchMessages, WritesCountsAndCallsTheHookOnceFromAnyThread) {
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    marivane::BatchMessagePresenter presenter(out);
    int hooks = 0;
    presenter.SetFirstMessageHook([&hooks] { ++hooks; });
    EXPECT_EQ(presenter.Present("first", "Marivane", platform::kBoxConfirm, true), MessageAnswer::No);
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&presenter] {
            for (int j = 0; j < 25; ++j) presenter.Present("later", "Marivane", platform::kBoxError, true);
        });
    for (std::thread& t : threads) t.join();
    // One message before the threads plus 4 threads × 25 messages gives 101.
    EXPECT_EQ(presenter.Count(), 101);
    EXPECT_EQ(hooks, 1);

    // The writes left the file position at the end, so it is rewound before the text is read back.
    std::rewind(out);
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, out) != nullptr) text += buffer;
    std::fclose(out);
    EXPECT_EQ(text.rfind("Marivane [0x24 Yes/No]: first\n", 0), 0u);
    std::size_t lines = 0;
    for (char c : text) lines += c == '\n' ? 1 : 0;
    EXPECT_EQ(lines, 101u);  // whole lines: threads never interleave inside one
    // "laterMarivane" would appear if a line were written without its newline and the next line
    // ran straight on from it.
    EXPECT_EQ(text.find("laterMarivane"), std::string::npos);
}

}  // namespace
