#pragma once

// The DAO and Jet stand-in over SQLite, in one include.
#include "boundcontrol.h"
#include "database.h"
#include "datacontrol.h"
#include "dbengine.h"
#include "fieldtype.h"
#include "fieldvalue.h"
#include "recordset.h"
#include "result.h"
#include "tabledef.h"
