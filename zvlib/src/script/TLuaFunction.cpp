// TLuaFunction: out-of-line destructor.
#include "script/TLuaFunction.h"

TLuaFunction::~TLuaFunction() {}
