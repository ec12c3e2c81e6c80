#pragma once
// What the window tests share: where a screenshot goes, whether a text is Chinese (the language check
// of the screenshots in both languages), and typing into a field as a user does.

#include <QLineEdit>
#include <QString>
#include <QTest>

#ifndef SCREENSHOT_DIR
#error "the window tests define SCREENSHOT_DIR, the folder of their screenshots"
#endif

namespace windowtest {

inline QString ScreenshotPath(const QString& name) {
    return QStringLiteral(SCREENSHOT_DIR "/%1.png").arg(name);
}

// Whether the text holds a CJK ideograph.
inline bool HasChinese(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF)
            return true;
    return false;
}

// The field focused, emptied and typed into key by key.
inline void TypeInto(QLineEdit& edit, const QString& text) {
    edit.setFocus();
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Delete);
    QTest::keyClicks(&edit, text);
}

}  // namespace windowtest
