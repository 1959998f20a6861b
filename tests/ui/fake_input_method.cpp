/*
 * Composes text inside the test process and delivers it as Qt input method events to the object
 * that has the focus when each event is sent. One class is both the input context that Qt drives
 * through reset and commit and the handle that tests drive; the two sides share the reading held.
 * A static pointer, set while the context lives, leads tests to the object Qt created through the
 * plugin. The environment variable must be set during static initialisation, before the
 * application chooses its input method.
 */
#include "fake_input_method.h"
#include "fake_input_method_plugin.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QList>
#include <QTimer>
#include <QVariant>
#include <utility>
#include <qpa/qplatforminputcontext.h>

namespace test {
namespace {

class Context final : public QPlatformInputContext, public FakeInputMethod {
public:
    Context() { self = this; }
    ~Context() override { self = nullptr; }

    bool isValid() const override { return true; }

    void reset() override {
        if (reading_.isEmpty()) return;
        // Emptied before any event goes out, so a reset or commit set off by the field's handling
        // of it finds nothing to send.
        const QString reading = std::exchange(reading_, QString());
        if (onReset_ == OnReset::Forget) {
            Send(QString(), QString());
            return;
        }
        // A count, as several resets may be waiting. The text goes to the focus at delivery: if
        // the focus moves from one field to another before the event loop runs, the second gets
        // it.
        ++delivering_;
        QTimer::singleShot(0, qApp, [this, reading] {
            --delivering_;
            Send(QString(), reading);
        });
    }
    void commit() override {
        if (reading_.isEmpty()) return;
        const QString text = std::exchange(reading_, QString());
        Send(QString(), text);
    }

    void SetOnReset(OnReset what) override { onReset_ = what; }
    bool Delivering() const override { return delivering_ > 0; }

    void Type(const QString& reading) override {
        reading_ += reading;
        Send(reading_, QString());
    }
    void ConvertAndCommit(const QString& result) override {
        if (reading_.isEmpty()) return;
        reading_.clear();
        Send(result, QString());
        Send(QString(), result);
    }
    QString Reading() const override { return reading_; }
    bool TakesKeys() const override { return inputMethodAccepted(); }
    int Hints() const override {
        QObject* target = QGuiApplication::focusObject();
        if (target == nullptr) return 0;
        QInputMethodQueryEvent query(Qt::ImHints);
        QCoreApplication::sendEvent(target, &query);
        return query.value(Qt::ImHints).toInt();
    }

    static Context* self;

private:
    void Send(const QString& preedit, const QString& commit) {
        QObject* target = QGuiApplication::focusObject();
        if (target == nullptr) return;
        QList<QInputMethodEvent::Attribute> attributes;
        if (!preedit.isEmpty()) {
            // Length 1 makes the cursor visible; a reading of 3 characters puts it at 3, behind
            // the last.
            attributes.append({QInputMethodEvent::Cursor, static_cast<int>(preedit.size()), 1, QVariant()});
        }
        QInputMethodEvent event(preedit, attributes);
        if (!commit.isEmpty()) event.setCommitString(commit);
        QCoreApplication::sendEvent(target, &event);
    }

    QString reading_;
    OnReset onReset_ = OnReset::Forget;
    int delivering_ = 0;
};

Context* Context::self = nullptr;

// Picked before main makes the application, unless the test is run with
// another input method on purpose.
const bool picked = [] {
    if (qEnvironmentVariableIsEmpty("QT_IM_MODULE")) qputenv("QT_IM_MODULE", kFakeInputMethodKey);
    return true;
}();

}  // namespace

FakeInputMethod* FakeInputMethod::Active() { return Context::self; }

QPlatformInputContext* NewFakeInputContext() { return new Context; }

}  // namespace test

QPlatformInputContext* KartevaFakeInputMethodPlugin::create(const QString& key, const QStringList&) {
    return key.compare(QLatin1String(kFakeInputMethodKey), Qt::CaseInsensitive) == 0
               ? test::NewFakeInputContext()
               : nullptr;
}

Q_IMPORT_PLUGIN(KartevaFakeInputMethodPlugin)
