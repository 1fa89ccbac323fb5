// A list views' host for the benchmarks: a real document, no skin, no main window.
#pragma once

#include "link/CAppSettings.h"
#include "link/CZandrelDoc.h"
#include "views/IListHost.h"

// Commands are dropped and the state queries give fixed answers, so a view under test gets its
// data from the document and nothing else reacts to it.
class ListHostStub : public IListHost
{
public:
    explicit ListHostStub(CZandrelDoc& doc) : m_doc(doc) {}
    CZandrelDoc& GetDocument() const override { return m_doc; }
    const CSkinFile* GetSkin() const override { return nullptr; }
    void PostCommand(int) override {}
    void RunCommand(int) override {}
    bool AreToolsShown() const override { return false; }
    bool IsCtrlLatched() const override { return false; }
    void SetCtrlLatched(bool) override {}
    bool IsInputPanelVisible() const override { return false; }
    wxWindow* GetEditorWindow() const override { return m_editor; }
    // Null until a benchmark sets it; the stub does not delete it.
    wxWindow* m_editor = nullptr;

private:
    // Held by reference, so the document must outlive the stub.
    CZandrelDoc& m_doc;
};
