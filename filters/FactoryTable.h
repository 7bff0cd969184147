// The class table of the library (g_Templates, g_cTemplates) as the
// platform's class-factory and registration routines read it.
#pragma once

#include <platform/dshow/FactoryTemplate.h>
