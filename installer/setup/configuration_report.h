#pragma once
// The set-up program's side of the configuration: the machine's answers to its questions, and the
// messages its results stand for.

#include "installer/core/configuration.h"

namespace quenby {

struct Options;

// The answers of this machine: the process-wide SystemQueries (System()), the system libraries'
// packages and the special folders.
ConfigurationMachine SystemAnswers();

// Shows the notices of a result, then its error (logged, in a box): a broken configuration is
// error 10, a library from a system package names the package, missing rights name the component.
// An error without a message of its own (the log lost, a relaunch started) shows nothing. True
// when the result lets the run go on.
bool ReportConfiguration(Options& options, const ConfigurationResult& result);

}  // namespace quenby
