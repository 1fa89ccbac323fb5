/*
 * Joins settings, document and recording frame for a connection test; teardown disconnects while
 * the frame is still attached.
 */
#include "tests/support/DocRig.h"

#include "base/MessageBox.h"

DocRig::DocRig(int port)
{
    app.m_strServer = "127.0.0.1";
    app.m_nPort = port;
    app.m_bAutoConnect = true;
    frame.target = &doc;
    doc.SetFrame(&frame);
    SetMessageBoxHandler([](const wxString&, long) { return wxOK; });
}

DocRig::~DocRig()
{
    doc.OnDisconnect();
    doc.SetFrame(nullptr);
    SetMessageBoxHandler({});
}
