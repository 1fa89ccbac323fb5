#include "link/CZandrelDoc.h"
