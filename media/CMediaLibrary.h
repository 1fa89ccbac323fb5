// CMediaLibrary: the library and scratch XML documents the client holds in memory.
#pragma once

class CMediaLibrary
{
public:
    virtual ~CMediaLibrary() = default;
};
