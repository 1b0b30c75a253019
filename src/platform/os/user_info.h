#pragma once
// Who and where the program runs.
#include <string>

namespace kelvora::os {

// The logon user name of this process (the password database's name for
// the effective user id, else $USER); empty when neither is known.
std::string logonUserName();
// The computer's host name, up to its first NUL; empty when unknown.
std::string machineName();
// The executable's folder with exactly one trailing "/" (needs a
// QCoreApplication).
std::string programFolder();
// An environment value; empty when unset.
std::string environmentValue(const char* name);

}  // namespace kelvora::os
