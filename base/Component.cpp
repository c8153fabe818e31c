/*
 * Implements the base assignment, which accepts no source and always raises EConvertError naming
 * both classes.
 */
#include "base/Component.h"

#include "base/Exceptions.h"

void TPersistent::Assign(const TPersistent *source)
{
    AssignError(source);
}

void TPersistent::AssignError(const TPersistent *source) const
{
    const std::string sourceName = source ? source->metaObject()->className() : "nil";
    throw EConvertError("Cannot assign a " + sourceName + " to a " + metaObject()->className());
}
