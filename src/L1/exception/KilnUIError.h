#pragma once

#include <QString>
#include <stdexcept>

namespace exception {

// The application's one exception: a message (what(), UTF-8), further information, and whether
// the application must end once the error has been shown.
class KilnUIError : public std::runtime_error {
 public:
  explicit KilnUIError(const QString& message);
  ~KilnUIError() override;

  void setFurtherInformation(const QString& information);
  const QString& furtherInformation() const;
  void setIsFatal(bool fatal);
  bool isFatal() const;

 private:
  QString _furtherInformation;
  bool _fatal = true;
};

}  // namespace exception
