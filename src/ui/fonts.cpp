#include "ui/fonts.h"

#include <QApplication>
#include <QStringList>
#include <QWidget>

#include "ui/text_bridge.h"

namespace ui {
namespace {

constexpr const char kSubstituteFace[] = "IPAPGothic";

}  // namespace

void InstallFaceSubstitutes() {
    const QString face = FromCp932(study::kDefaultFace);
    if (!QFont::substitutes(face).contains(QLatin1String(kSubstituteFace))) {
        QFont::insertSubstitution(face, QLatin1String(kSubstituteFace));
    }
    const QString latinName = QStringLiteral("MS PGothic");
    if (!QFont::substitutes(latinName).contains(QLatin1String(kSubstituteFace))) {
        QFont::insertSubstitution(latinName, QLatin1String(kSubstituteFace));
    }
}

void UseProportionalFaceForDesktopText() {
    const QFont before = QApplication::font();
    // The kinds of text a desktop theme may give a font of their own (as
    // Qt's platform themes name them); only those it gave are changed, each
    // keeping its size.
    static constexpr const char* kThemeClasses[] = {
        "QMenu",          "QMenuBar",         "QMenuItem",     "QTipLabel",
        "QStatusBar",     "QMessageBoxLabel", "QHeaderView",   "QAbstractItemView",
        "QListView",      "QTreeView",        "QLineEdit",     "QTextEdit",
        "QPlainTextEdit", "QComboMenuItem",   "QGroupBox",     "QLabel",
        "QPushButton",    "QToolButton",      "QTabBar",       "QCheckBox",
        "QRadioButton",   "QAbstractSpinBox", "QDockWidgetTitle", "QMdiSubWindowTitleBar",
        "QSmallFont",     "QMiniFont",
    };
    for (const char* name : kThemeClasses) {
        QFont themed = QApplication::font(name);
        if (themed == before) continue;
        themed.setFamilies({QLatin1String(kSubstituteFace)});
        QApplication::setFont(themed, name);
    }
    QFont text = before;
    text.setFamilies({QLatin1String(kSubstituteFace)});
    QApplication::setFont(text);
}

QColor ToQColor(std::uint32_t rgb) {
    return QColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>(rgb & 0xFF));
}

std::uint32_t ToRgb(const QColor& c) {
    return (static_cast<std::uint32_t>(c.red()) << 16) |
           (static_cast<std::uint32_t>(c.green()) << 8) | static_cast<std::uint32_t>(c.blue());
}

QFont ToQFont(const study::FontSpec& font) {
    static const bool substituted = (InstallFaceSubstitutes(), true);
    (void)substituted;
    QFont f(FromCp932(font.face));
    if (font.height > 0) f.setPixelSize(font.height);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setStrikeOut(font.strikeOut);
    f.setFixedPitch(font.pitch == study::Pitch::Fixed);
    if (font.pitch == study::Pitch::Fixed) f.setStyleHint(QFont::TypeWriter);
    return f;
}

QFont WindowFaceFont(int pixels, bool bold, bool italic) {
    study::FontSpec font;
    font.face = study::kDefaultFace;
    font.height = pixels;
    font.bold = bold;
    font.italic = italic;
    return ToQFont(font);
}

void SetTextColour(QWidget* w, QPalette::ColorRole role, std::uint32_t rgb) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Active, role, ToQColor(rgb));
    pal.setColor(QPalette::Inactive, role, ToQColor(rgb));
    w->setPalette(pal);
}

}  // namespace ui
