// The settings sheet under wx/testing.h: an action runs on the sheet in place of its modal
// loop, and the action's result is the sheet's.
#pragma once

#include "app/CRemPropertySheet.h"

#include <wx/testing.h>

#include <functional>

template <>
class wxExpectModal<CRemPropertySheet> : public wxExpectModalBase<CRemPropertySheet>
{
public:
    explicit wxExpectModal(std::function<int(CRemPropertySheet&)> action) : m_action(std::move(action)) {}

protected:
    int OnInvoked(CRemPropertySheet* sheet) const override { return m_action(*sheet); }

private:
    std::function<int(CRemPropertySheet&)> m_action;
};
