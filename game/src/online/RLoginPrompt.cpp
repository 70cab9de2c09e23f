// RLoginPrompt: the login prompt's account and password.
#include "online/RLoginPrompt.h"

str RLoginPrompt::mAccount;
str RLoginPrompt::mPassword;
