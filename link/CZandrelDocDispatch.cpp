// Stand-in until the dispatch of incoming records lands.
#include "link/CZandrelDoc.h"

void CZandrelDoc::Dispatch(const CMsg&) {}
