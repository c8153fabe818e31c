#pragma once
// Ctrl-C (SIGINT) and SIGTERM as a request to finish: long runs stop at the
// next check and still print their summary.

// Installs the handlers (without SA_RESTART, so a blocking wait returns early).
void InstallStopSignal();
bool StopRequested();
