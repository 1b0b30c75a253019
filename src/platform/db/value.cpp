#include "platform/db/value.h"

#include "platform/values/value_text.h"

#include <stdexcept>

namespace kelvora::db {

double Value::number() const
{
    if (!isNumber()) throw std::logic_error("Value is not a number");
    return std::get<double>(v_);
}

const std::string& Value::text() const
{
    if (!isText()) throw std::logic_error("Value is not a text");
    return std::get<std::string>(v_);
}

std::string Value::toText() const
{
    switch (kind()) {
    case Kind::Null: return {};
    case Kind::Number: return values::plainNumber(std::get<double>(v_));
    case Kind::Text: return std::get<std::string>(v_);
    }
    return {};
}

double Value::toNumber() const
{
    switch (kind()) {
    case Kind::Null: return 0;
    case Kind::Number: return std::get<double>(v_);
    case Kind::Text: return values::numericValue(std::get<std::string>(v_));
    }
    return 0;
}

}  // namespace kelvora::db
