/*
 * Turns a handler value into a call on the form. CommandOf picks a pointer to a TForm1 member
 * function and Run calls through it; a null pointer is how the first tells the second that the
 * handler has no study command.
 */
#include "study/dispatch.h"

#include <stdexcept>

namespace study {
namespace {

using Command = void (TForm1::*)();

// The study command of `handler`; null for every other handler. A switch
// with no default, so that the compiler names this place for a new handler.
Command CommandOf(design::Handler handler) {
    using design::Handler;
    switch (handler) {
        case Handler::SusumeruClick: return &TForm1::SusumeruClick;
        case Handler::Button3Click: return &TForm1::Button3Click;
        case Handler::ModoruClick: return &TForm1::ModoruClick;
        case Handler::K5Click: return &TForm1::K5Click;
        case Handler::N4Click: return &TForm1::N4Click;
        case Handler::Button1Click: return &TForm1::Button1Click;
        case Handler::K8Click: return &TForm1::K8Click;
        case Handler::MiruClick: return &TForm1::MiruClick;
        case Handler::Button2Click: return &TForm1::Button2Click;
        case Handler::SakujoClick: return &TForm1::SakujoClick;
        case Handler::Button6Click: return &TForm1::Button6Click;
        case Handler::K3Click: return &TForm1::K3Click;
        case Handler::Add1Click: return &TForm1::Add1Click;
        case Handler::Change1Click: return &TForm1::Change1Click;
        case Handler::BitBtn2Click: return &TForm1::BitBtn2Click;
        case Handler::N2Click: return &TForm1::N2Click;
        case Handler::N3Click: return &TForm1::N3Click;
        case Handler::Timer1Timer: return &TForm1::Timer1Timer;
        // The application's and the window's commands.
        case Handler::None:
        // Listed by name, not left out, so that the switch stays complete; they break to the null
        // return below.
        case Handler::YomikomiClick:
        case Handler::HozonClick:
        case Handler::TojiruClick:
        case Handler::K10Click:
        case Handler::K11Click:
        case Handler::K1Click:
        case Handler::K7Click:
        case Handler::CloseWindow:
        case Handler::OKButtonClick:
            break;
    }
    // A value that matches no enumerator also ends here, since the switch has no default.
    return nullptr;
}

}  // namespace

void Run(design::Handler handler, TForm1& form) {
    const Command command = CommandOf(handler);
    // This check must come before the call, because calling through a null member pointer is
    // undefined behaviour. K8Click passes it and runs on the form, while YomikomiClick gives null
    // and throws with the form untouched.
    if (command == nullptr) throw std::logic_error("no study command for this handler");
    (form.*command)();
}

}  // namespace study
