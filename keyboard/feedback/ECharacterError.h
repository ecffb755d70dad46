#pragma once

#include <stdexcept>

// The error TCustomCharacter::Assign raises; its text is the one callers show or log.
class ECharacterError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
