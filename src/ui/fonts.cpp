#include "ui/fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>
#include <QWidget>
#include <unordered_map>
#include <vector>

#include "ui/text_bridge.h"

namespace ui {
namespace {

constexpr const char kSubstituteFace[] = "IPAPGothic";

// The window face's names, in Japanese and in Latin letters.
QString DesignFace() { return FromCp932(study::kDefaultFace); }
QString DesignFaceLatin() { return QStringLiteral("MS PGothic"); }

// The face a font of `face` asks Qt for: the substitute where `face` is one
// of the window face's names and this system lacks it. Asked for the
// missing face, Qt would first look for it, then ask fontconfig for its
// fallbacks (a sort of every installed font, once for each style and
// script) and only then take the substitute: a quarter of the main
// thread's work at start-up.
QString FaceAskedFor(const QString& face) {
    struct Lacks {
        bool design, latin;
    };
    static const Lacks lacks = [] {
        const QStringList installed = QFontDatabase::families();
        return Lacks{!installed.contains(DesignFace(), Qt::CaseInsensitive),
                     !installed.contains(DesignFaceLatin(), Qt::CaseInsensitive)};
    }();
    if ((lacks.design && face == DesignFace()) || (lacks.latin && face == DesignFaceLatin())) {
        return QLatin1String(kSubstituteFace);
    }
    return face;
}

}  // namespace

void InstallFaceSubstitutes() {
    for (const QString& face : {DesignFace(), DesignFaceLatin()}) {
        if (!QFont::substitutes(face).contains(QLatin1String(kSubstituteFace))) {
            QFont::insertSubstitution(face, QLatin1String(kSubstituteFace));
        }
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

namespace {

// Whether character `c` needs the shaper, whatever the face.
bool CharacterNeedsShaping(char32_t c) {
    // A soft hyphen shows only where a line breaks at it.
    if (c == 0x00AD) return true;
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
    case QChar::Other_PrivateUse:  // drawn as the face's box for a missing glyph
    case QChar::Other_Surrogate:   // half a pair
        return true;
    default:
        break;
    }
    // Regional indicators (flags) and skin-tone modifiers combine.
    if ((c >= 0x1F1E6 && c <= 0x1F1FF) || (c >= 0x1F3FB && c <= 0x1F3FF)) return true;
    switch (QChar::script(c)) {
    case QChar::Script_Common:
    case QChar::Script_Latin:
    case QChar::Script_Greek:
    case QChar::Script_Cyrillic:
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
        return false;
    case QChar::Script_Hangul:
        // Syllables stand alone; conjoining letters make them up.
        return c < 0xAC00 || c > 0xD7A3;
    default:
        return true;
    }
}

}  // namespace

bool NeedsShaping(const QString& text, const QFont& font) {
    const QFontMetrics metrics(font);
    // Each character is judged once: -1 not yet, 0 no, 1 yes.
    std::vector<signed char> bmp(0x10000, -1);
    std::unordered_map<char32_t, bool> beyond;
    auto needs = [&metrics](char32_t c) {
        if (CharacterNeedsShaping(c)) return true;
        // Tabs and the other controls are the layout's own.
        return c >= 0x20 && !metrics.inFontUcs4(c);
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar unit = text.at(i);
        if (unit.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            const char32_t c = QChar::surrogateToUcs4(unit, text.at(i + 1));
            ++i;
            auto [at, added] = beyond.try_emplace(c, false);
            if (added) at->second = needs(c);
            if (at->second) return true;
            continue;
        }
        signed char& known = bmp[unit.unicode()];
        if (known < 0) known = needs(unit.unicode()) ? 1 : 0;
        if (known > 0) return true;
    }
    return false;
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
    QFont f(FaceAskedFor(FromCp932(font.face)));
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
