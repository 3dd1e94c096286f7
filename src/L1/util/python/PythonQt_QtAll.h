#pragma once

// Qt's classes for Python code: the package PythonQt (resources/python), PyQt6 under the Qt 5
// spellings that plug-in files are written in. Importing it makes those spellings once per
// interpreter: start-up calls init() before any plug-in file is read; a process that never
// calls it makes them when it prepares its first Python context, which imports the package.
namespace PythonQt_QtAll {

// Starts the interpreter when needed and imports the package; a failure prints its traceback.
void init();

}  // namespace PythonQt_QtAll
