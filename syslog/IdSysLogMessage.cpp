#include "syslog/IdSysLogMessage.h"
