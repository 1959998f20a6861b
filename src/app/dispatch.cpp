#include "app/dispatch.h"

#include <stdexcept>

namespace app {

void Run(study::design::Handler handler, study::TForm1& form, FileAndFontCommands& commands, IMainWindow& window) {
    using study::design::Handler;
    switch (handler) {
        case Handler::YomikomiClick: return commands.YomikomiClick();
        case Handler::HozonClick: return commands.HozonClick();
        case Handler::TojiruClick: return commands.TojiruClick();
        case Handler::K10Click: return commands.K10Click();
        case Handler::K11Click: return commands.K11Click();
        case Handler::K1Click: return commands.K1Click();
        case Handler::K7Click: return window.K7Click();
        case Handler::SusumeruClick: return form.SusumeruClick();
        case Handler::Button3Click: return form.Button3Click();
        case Handler::ModoruClick: return form.ModoruClick();
        case Handler::K5Click: return form.K5Click();
        case Handler::N4Click: return form.N4Click();
        case Handler::Button1Click: return form.Button1Click();
        case Handler::K8Click: return form.K8Click();
        case Handler::MiruClick: return form.MiruClick();
        case Handler::Button2Click: return form.Button2Click();
        case Handler::SakujoClick: return form.SakujoClick();
        case Handler::Button6Click: return form.Button6Click();
        case Handler::K3Click: return form.K3Click();
        case Handler::Add1Click: return form.Add1Click();
        case Handler::Change1Click: return form.Change1Click();
        case Handler::BitBtn2Click: return form.BitBtn2Click();
        case Handler::N2Click: return form.N2Click();
        case Handler::N3Click: return form.N3Click();
        // BitBtn1 has no handler of its own: it closes the window as the
        // title bar does.
        case Handler::CloseWindow: return window.Close();
        case Handler::None:
        case Handler::OKButtonClick:
            break;
    }
    throw std::logic_error("no command of the main window for this handler");
}

}  // namespace app
