"""A job-list action written against the Qt 5 binding: a dialog of its own lists the selected
jobs, ticked, and the ones still ticked when it is accepted are suspended."""

from PythonQt import QtCore, QtGui, QtWidgets
import zx


class UserUIPlugin:
    name = 'Qt5 Suspend Ticked'
    type = 'menu'
    context = 'job'

    def run(self, jobs, user_response):
        dialog = QtGui.QDialog()
        dialog.setObjectName('qt5MenuDialog')
        dialog.setWindowModality(QtCore.Qt.ApplicationModal)
        layout = QtGui.QVBoxLayout(dialog)

        title = QtGui.QLabel('Suspend the ticked jobs?')
        title.setObjectName('qt5MenuTitle')
        title.setAlignment(QtCore.Qt.AlignTop | QtCore.Qt.AlignLeft)
        font = title.font()
        font.setWeight(QtGui.QFont.Bold)
        title.setFont(font)
        layout.addWidget(title)

        tree = QtGui.QTreeWidget()
        tree.setObjectName('qt5MenuJobs')
        tree.setSelectionMode(QtGui.QAbstractItemView.ExtendedSelection)
        tree.setSelectionBehavior(QtGui.QAbstractItemView.SelectRows)
        tree.setEditTriggers(QtGui.QAbstractItemView.NoEditTriggers)
        tree.setHorizontalScrollBarPolicy(QtCore.Qt.ScrollBarAlwaysOff)
        tree.setHeaderLabels(['Job', 'Name'])
        tree.header().setSectionResizeMode(QtGui.QHeaderView.Stretch)
        for job in jobs:
            item = QtGui.QTreeWidgetItem([str(job.id), job.name])
            item.setFlags(QtCore.Qt.ItemIsEnabled | QtCore.Qt.ItemIsSelectable
                          | QtCore.Qt.ItemIsUserCheckable)
            item.setCheckState(0, QtCore.Qt.Checked)
            item.setData(0, QtCore.Qt.UserRole, job.id)
            tree.addTopLevelItem(item)
        layout.addWidget(tree)

        buttons = QtGui.QDialogButtonBox(QtGui.QDialogButtonBox.Ok | QtGui.QDialogButtonBox.Cancel,
                                         QtCore.Qt.Horizontal)
        buttons.setObjectName('qt5MenuButtons')
        buttons.accepted.connect(dialog.accept)
        buttons.rejected.connect(dialog.reject)
        layout.addWidget(buttons)

        untick = QtWidgets.QAction('Untick all', dialog)
        untick.setObjectName('qt5MenuUntick')
        untick.setShortcut(QtGui.QKeySequence(QtGui.QKeySequence.SelectAll))
        dialog.addAction(untick)

        if dialog.exec_() != QtGui.QDialog.Accepted:
            return {}
        ticked = []
        for row in range(tree.topLevelItemCount()):
            item = tree.topLevelItem(row)
            if item.checkState(0) == QtCore.Qt.Checked:
                ticked.append(str(item.data(0, QtCore.Qt.UserRole)))
        if ticked:
            zx.suspend(','.join(ticked))
        return {}
