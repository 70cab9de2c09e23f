// TLuaMessage: out-of-line destructor.
#include "messages/TLuaMessage.h"

TLuaMessage::~TLuaMessage() {}
