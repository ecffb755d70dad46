#pragma once

#include <stdexcept>
#include <string>

// Exceptions raised inside the persistence and layout components. They never leave a load or save
// operation: those catch them and report false. Nothing here crosses a Qt event handler.
class EOrvexError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A text that should hold a number, a code or a notation does not.
class EConvertError : public EOrvexError
{
public:
    using EOrvexError::EOrvexError;
};

// A stream position, count or list index outside what the data holds.
class ERangeError : public EOrvexError
{
public:
    using EOrvexError::EOrvexError;
};

class EListError : public EOrvexError
{
public:
    using EOrvexError::EOrvexError;
};

// An object of the wrong class where a list expects its item class.
class EInvalidCast : public EOrvexError
{
public:
    using EOrvexError::EOrvexError;
};

class EStreamError : public EOrvexError
{
public:
    using EOrvexError::EOrvexError;
};

class EFOpenError : public EStreamError
{
public:
    using EStreamError::EStreamError;
};

class EFCreateError : public EStreamError
{
public:
    using EStreamError::EStreamError;
};

class EReadError : public EStreamError
{
public:
    using EStreamError::EStreamError;
};

class EWriteError : public EStreamError
{
public:
    using EStreamError::EStreamError;
};
