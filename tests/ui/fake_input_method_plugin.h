// The plugin through which Qt finds the fake input method (see
// fake_input_method.h), linked into the test program (built with
// QT_STATICPLUGIN).
#pragma once

#include <qpa/qplatforminputcontext.h>
#include <qpa/qplatforminputcontextplugin_p.h>
#include <string_view>

inline constexpr char kFakeInputMethodKey[] = "karteva-test";

namespace test {
QPlatformInputContext* NewFakeInputContext();
}

class KartevaFakeInputMethodPlugin final : public QPlatformInputContextPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QPlatformInputContextFactoryInterface.5.1" FILE "fake_input_method.json")
public:
    QPlatformInputContext* create(const QString& key, const QStringList& paramList) override;
};

// The interface name above is Qt's, written out for moc, which reads the
// header without Qt's private include folders.
static_assert(std::string_view(QPlatformInputContextFactoryInterface_iid) ==
              "org.qt-project.Qt.QPlatformInputContextFactoryInterface.5.1");
