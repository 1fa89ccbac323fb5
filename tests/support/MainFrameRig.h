// MainFrameRig: the real main frame with its real panes and the shipped skins, on a document
// and a settings file of a temporary folder. Configure `app` before Build().
#pragma once

#include "app/CMainFrame.h"
#include "app/CSettingsStore.h"
#include "link/CAppSettings.h"
#include "link/CZandrelDoc.h"
#include "tests/support/Pump.h"
#include "tests/support/TempDir.h"

#include <memory>

struct MainFrameRig
{
    MainFrameRig() { app.m_strSkin = "Default_Skin"; }
    ~MainFrameRig()
    {
        if (frame) {
            doc->SetFrame(nullptr);
            frame->Destroy();
            PumpFor(20);
        }
    }

    // Creates and shows the frame; false when it cannot be created.
    bool Build()
    {
        doc = std::make_unique<CZandrelDoc>(app);
        frame = new CMainFrame(*doc, app, store);
        if (!frame->Create()) {
            frame->Destroy();
            frame = nullptr;
            return false;
        }
        doc->SetFrame(frame);
        frame->Show();
        PumpFor(20);
        return true;
    }

    TempDir dir;
    CSettingsStore store{dir / "Zandrel.conf"};
    CAppSettings app;
    std::unique_ptr<CZandrelDoc> doc;
    CMainFrame* frame = nullptr;
};
