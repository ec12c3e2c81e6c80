/*
 * Builds the main window's fixed texts. The language question is worded in the language being
 * left: Chinese when switching to English, English when switching to Chinese.
 */
#include "marivane/shell/MainFrameMessages.h"

#include <cstdio>

#include "platform/Message.h"

namespace marivane {

LanguageSwitchQuestion LanguageSwitchQuestionFor(bool toEnglish) {
    constexpr unsigned box = platform::kBoxOkCancel | platform::kBoxIconInformation;
    if (toEnglish)
        return {"确定切换到英文版本?\r\n如确定，请重启软件", "提示", box};
    return {"Really change to Chinese version?\r\nIf OK, please restart the software", "Information", box};
}

std::string VersionText(int major, int minor, int build, int revision) {
    char text[64];
    // Four ints take at most 11 characters each, so "V" plus the numbers and three dots needs at
    // most 48 characters and fits the 64-byte buffer.
    std::snprintf(text, sizeof text, "V%d.%d.%d.%d", major, minor, build, revision);
    return text;
}

std::string AboutText(const std::string& versionText) {
    return "Marivane, " + versionText;
}

platform::BilingualText CompanionNotStartedMessage() {
    return {"无法启动程序\"%s\"！", "Can not start the program \"%s\"!"};
}

platform::BilingualText LanguageNotWrittenMessage() {
    return {"无法写入语言设置文件\"%s\"！", "Can not write the language file \"%s\"!"};
}

}  // namespace marivane
