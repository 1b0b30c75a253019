#pragma once
// Who and where the program runs.
#include <string>

namespace kelvora::os {

// The logon user name of this process (the password database's name for
// the effective user id, else $USER); empty when neither is known.
std::string logonUserName();
// The home folder of the password database's entry for the effective user
// id (never $HOME); empty when there is no entry or its home is no
// absolute path.
std::string userEntryHome();
// The computer's host name, up to its first NUL; empty when unknown.
std::string machineName();
// The executable's folder by its bytes (a name that is not UTF-8 stays as
// it is), with exactly one trailing "/"; empty when the system cannot tell
// it, and `cause`, when given, then says why.
std::string programFolder(std::string* cause = nullptr);
// An environment value; empty when unset.
std::string environmentValue(const char* name);

}  // namespace kelvora::os
