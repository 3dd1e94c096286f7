"""A submission form written against the Qt 5 binding: before the job goes, a question of its
own asks whether to send it, and a job sent is named as sent from here."""

from PythonQt import QtCore, QtGui

command_template = "echo qt5"


def pre_submit(view, job):
    box = QtGui.QMessageBox(QtGui.QMessageBox.Question, 'Submit Qt5 job', 'Send it to the farm?',
                            QtGui.QMessageBox.Yes | QtGui.QMessageBox.No)
    box.setObjectName('qt5SubmitBox')
    box.setDefaultButton(QtGui.QMessageBox.No)
    box.setEscapeButton(QtGui.QMessageBox.No)
    box.setTextFormat(QtCore.Qt.PlainText)
    box.setWindowModality(QtCore.Qt.ApplicationModal)
    remember = QtGui.QCheckBox('Ask every time')
    remember.setObjectName('qt5SubmitAsk')
    remember.setCheckState(QtCore.Qt.Checked)
    box.setCheckBox(remember)
    if box.exec_() == QtGui.QMessageBox.Yes:
        job['name'] = 'sent through Qt5'
    return job


qt5 = SubmissionType('Qt5 Submission', type='qt5Type', prototype='cmdline', has_range=False,
                     callbacks={'pre_submit': pre_submit})
qt5.page('Qt5').add('Word', 'Word', arg='-w')
submission_types['Qt5 Submission'] = qt5
