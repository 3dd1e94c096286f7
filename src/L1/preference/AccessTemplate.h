#pragma once

#include <QString>

// A named set of farm permission bits that the administration panel applies to users.
struct AccessTemplate {
  QString name;
  int access = 0;
};
