// The frame that every test of a report dialog builds the same way: the controller makes the
// dialog class under test; the module's file name lies in a temporary installation whose
// registry file names its client folder, with a TarvelC.ini there that puts the server on
// this machine; and the dialog opens through a new controller, whose notifications are kept.
//
// A fixture derives from TDialogScene<TDialog> next to ::testing::Test, keeps its own fakes,
// server and messages, and calls Close() in its TearDown while those still live. The test
// target defines NUV_PEMTAL_PATH (the glyph library the dialogs load).
#pragma once

#include "platform/SystemServices.h"
#include "platform/TestFiles.h"
#include "plugin/ControllerClass.h"
#include "plugin/DLLRPCtrller.h"
#include "uitest/UiTestSupport.h"
#include <nuv/Variant.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace nuv::test {

// The host's option table of OpenDialog: names in row 0, switches in row 1.
inline Variant HostOptionTable(const std::vector<std::pair<std::string, bool>>& options) {
    Variant table = Variant::CreateArray({{0, 1}, {0, static_cast<int>(options.size()) - 1}});
    for (std::size_t i = 0; i < options.size(); ++i) {
        table.Element(0, static_cast<int>(i)) = options[i].first;
        table.Element(1, static_cast<int>(i)) = options[i].second;
    }
    return table;
}

// A host value block by component name, as ApplyValues takes it:
// [run mode, [True, [pairs, values]]].
inline Variant HostValues(int runMode,
                          const std::vector<std::pair<std::string, Variant>>& values) {
    std::vector<Variant> pairs, data;
    for (const auto& [name, value] : values) {
        pairs.push_back(Variant::ArrayOf({"", name}));
        data.push_back(value);
    }
    return Variant::ArrayOf(
        {Variant(),
         Variant::ArrayOf(
             {Variant(runMode),
              Variant::ArrayOf({Variant(true), Variant::ArrayOf({Variant::ArrayOf(pairs),
                                                                 Variant::ArrayOf(data)})})})});
}

template <class TDialog> class TDialogScene {
public:
    TDialogScene() {
        setenv("NUV_PEMTAL", NUV_PEMTAL_PATH, 0);
        SetModuleFileNameOverride(dir / "Kelt58C.so");
        previousClass_ = frmBaseGeneClass;
        frmBaseGeneClass = DialogClassOf<TDialog>;
        registry_.emplace(
            "NUV_REGISTRY",
            dir.Write("registry.reg", "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\NUV\\Tarvel]\n"
                                      "\"ClientPath\"=\"" +
                                          dir / "App" + "\"\n"));
        WriteClientIni("[Server Information]\nComputerName=127.0.0.1\n");
    }
    ~TDialogScene() {
        Close();
        frmBaseGeneClass = previousClass_;
        SetModuleFileNameOverride("");
    }
    TDialogScene(const TDialogScene&) = delete;
    TDialogScene& operator=(const TDialogScene&) = delete;

    // The client configuration of the installation (App/TarvelC.ini).
    void WriteClientIni(const std::string& text) { dir.Write("App/TarvelC.ini", text); }

    // Opens the dialog through a new controller with this Manager and OpenDialog argument
    // (user, company, data source, host window, host options); nullptr when it is refused.
    TDialog* OpenController(const Variant& manager, const Variant& init) {
        ctl.reset(NewController());
        ctl->Manager = manager;
        ctl->OnNotify = {[](void* data, std::int32_t code, TDLLBaseController*) {
                             static_cast<std::vector<int>*>(data)->push_back(code);
                         },
                         &notes};
        if (ctl->OpenDialog(init) != 0)
            return nullptr;
        return Dialog();
    }
    // The dialog of the open controller, or nullptr.
    TDialog* Dialog() const {
        return ctl ? dynamic_cast<TDialog*>(static_cast<TDLLRPCtrller*>(ctl.get())->Form) : nullptr;
    }
    // Frees the controller (and its dialog) and every form left.
    void Close() {
        ctl.reset();
        FreeAllForms();
    }

    TempDir dir;
    std::unique_ptr<TDLLBaseController> ctl;
    std::vector<int> notes; // the controller's notifications, in order

private:
    std::optional<ScopedEnv> registry_;
    TfrmBaseGeneClass previousClass_ = nullptr;
};

} // namespace nuv::test
