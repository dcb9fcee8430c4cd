// The modal loop of a form: ShowModal runs the dialog loop until the form has a modal result
// and may close; CloseModal asks the form whether it may.
#include "ui/Forms.h"

#include "ui/Dialogs.h"
#include "ui/qt/QtBridge.h"

#include <QApplication>
#include <QPointer>

namespace nuv {

void TCustomForm::SetModalResult(TModalResult value) {
    modalResult_ = value;
}

void TCustomForm::CloseModal() {
    try {
        TCloseAction action = caNone;
        if (CloseQuery()) {
            action = caHide;
            DoClose(action);
        }
        if (action == caNone)
            modalResult_ = mrNone;
        else if (action == caFree)
            Release();
    } catch (const Exception& e) {
        modalResult_ = mrNone;
        ReportEventException(e, this);
    }
}

int TCustomForm::ShowModal() {
    if (Visible() || !Enabled() || modal_)
        throw EInvalidOperation("Cannot make a visible window modal");
    AfterConstruction();
    TComponentRef<TCustomForm> self(this);
    // The window that was active before gets the activation back when this one closes, and
    // with it the focus on its active control.
    const QPointer<QWidget> previous = QApplication::activeWindow();
    modal_ = true;
    modalResult_ = mrNone;
    if (QWidget* w = WidgetOf(this))
        w->setWindowModality(Qt::ApplicationModal);
    Show();
    auto done = [this, &self] {
        if (!self)
            return true;
        if (Application->Terminated())
            modalResult_ = mrCancel;
        if (modalResult_ != mrNone) {
            CloseModal();
            if (!self)
                return true;
            return modalResult_ != mrNone;
        }
        return false;
    };
    if (self && !done())
        DialogPresenter().RunModal(*this, done);
    if (!self)
        return mrCancel;
    TModalResult result = modalResult_;
    modal_ = false;
    Hide();
    if (self)
        if (QWidget* w = WidgetOf(this))
            w->setWindowModality(Qt::NonModal);
    if (previous != nullptr && previous->isVisible() && !previous->isActiveWindow())
        previous->activateWindow();
    return result;
}

} // namespace nuv
