#pragma once
// Every message the replay tool raises, in its Chinese and English forms. All of them are shown as
// warnings with an OK button, with the program's name as the caption.

#include "platform/BilingualText.h"
#include "platform/Message.h"

namespace rewindle {

inline constexpr const char* kMessageCaption = "Rewindle";
inline constexpr unsigned kMessageBoxType = platform::kBoxWarning;

inline const platform::BilingualText kMsgEmptyPath{"文件路径为空",
                                                   "Please open the file you want to send first!"};
inline const platform::BilingualText kMsgMissingFile{"文件不存在", "The file path opened is not valid!"};
inline const platform::BilingualText kMsgOpenFailed{"文件打开失败！", "File open failed!"};
inline const platform::BilingualText kMsgNotConnected{"未与Marivane软件建立连接!",
                                                      "Please connect the Marivane first!"};
inline const platform::BilingualText kMsgNoFile{"请先打开文件", "Please open the file first!"};
inline const platform::BilingualText kMsgSendComplete{"文件发送完成！", "File Send complete!"};
// A file that cannot be read any further ends the replay with this, never as a completed one.
inline const platform::BilingualText kMsgReadFailed{"文件读取失败！", "File read failed!"};
inline const platform::BilingualText kMsgCreateError{"Creat Error", "Creat Error"};
inline const platform::BilingualText kMsgClientBuffer{"g_sockConn_SONARsetsockopt SO_RCVBUF: ",
                                                      "g_sockConn_SONARsetsockopt SO_RCVBUF: "};
inline const platform::BilingualText kMsgNoLanguageLibrary{"Unable to load resource DLL!",
                                                           "Unable to load resource DLL!"};

inline platform::MessageAnswer Show(const platform::BilingualText& text) {
    return platform::ShowBilingualMessage(text, kMessageBoxType);
}

}  // namespace rewindle
