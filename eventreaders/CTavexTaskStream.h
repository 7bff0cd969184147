// The editable stream of a recording's tasks.
#pragma once

#include <eventreaders/CTavexEditableStreamBase.h>

class CTavexTaskStream : public CTavexEditableStreamBase
{
public:
    CTavexTaskStream();
};
