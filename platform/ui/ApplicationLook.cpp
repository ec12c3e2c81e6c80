/*
 * Sets the process-wide look before any window is created: the Fusion style when it exists, font
 * substitutions so the family names the programs draw with resolve to installed fonts, and the
 * default interface font.
 */
#include "platform/ui/ApplicationLook.h"

#include <QFont>
#include <QStyleFactory>

namespace platform::ui {

void ApplyApplicationLook(QApplication& app) {
    // When the style factory does not know Fusion, the platform default style stays.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    // The Chinese family name and SimSun both try the serif CJK font first and fall back to the
    // sans one.
    QFont::insertSubstitutions(QStringLiteral("宋体"),
                               {QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")});
    QFont::insertSubstitutions(QStringLiteral("SimSun"),
                               {QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")});
    QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont font(QString::fromLatin1(kInterfaceFontFamily), kInterfaceFontPointSize);
    // The hint lets Qt pick some sans-serif font when the named family is not installed.
    font.setStyleHint(QFont::SansSerif);
    app.setFont(font);
}

}  // namespace platform::ui
