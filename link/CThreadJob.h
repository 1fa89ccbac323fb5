// CThreadJob: the one-second play clock.
#pragma once
class CThreadJob
{
};
