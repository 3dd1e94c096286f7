"""A panel written against the Qt 5 binding: a summary of the selected job in widgets set up with
Qt 5's names."""

import PythonQt
from PythonQt import QtCore, QtGui, QtWidgets


class UserUIPlugin:
    name = 'Qt5 Panel'
    type = 'panel'
    context = 'job'
    update_on_job_change = True

    def build_layout(self):
        layout = QtGui.QGridLayout()
        layout.setAlignment(QtCore.Qt.AlignTop)

        jobs = PythonQt.ebz.KilnUI().selectedJobs()
        title = QtGui.QLabel(jobs[0].name() if jobs else 'No job selected')
        title.setObjectName('qt5PanelTitle')
        title.setAlignment(QtCore.Qt.AlignRight | QtCore.Qt.AlignVCenter)
        title.setSizePolicy(QtGui.QSizePolicy.Expanding, QtGui.QSizePolicy.Fixed)
        title.setTextInteractionFlags(QtCore.Qt.TextSelectableByMouse)
        font = title.font()
        font.setWeight(QtGui.QFont.Bold)
        font.setStyle(QtGui.QFont.StyleItalic)
        title.setFont(font)
        layout.addWidget(title, 0, 0, 1, 2)

        line = QtGui.QFrame()
        line.setObjectName('qt5PanelLine')
        line.setFrameShape(QtGui.QFrame.HLine)
        line.setFrameShadow(QtGui.QFrame.Sunken)
        layout.addWidget(line, 1, 0, 1, 2)

        secret = QtGui.QLineEdit()
        secret.setObjectName('qt5PanelSecret')
        secret.setEchoMode(QtGui.QLineEdit.Password)
        secret.setFocusPolicy(QtCore.Qt.NoFocus)
        layout.addWidget(secret, 2, 0)

        choice = QtGui.QComboBox()
        choice.setObjectName('qt5PanelChoice')
        choice.setSizeAdjustPolicy(QtGui.QComboBox.AdjustToContents)
        choice.setInsertPolicy(QtGui.QComboBox.NoInsert)
        choice.addItems(['low', 'high'])
        layout.addWidget(choice, 2, 1)

        slider = QtGui.QSlider(QtCore.Qt.Horizontal)
        slider.setObjectName('qt5PanelSlider')
        slider.setTickPosition(QtGui.QSlider.TicksBelow)
        layout.addWidget(slider, 3, 0)

        follow = QtGui.QCheckBox('Follow')
        follow.setObjectName('qt5PanelFollow')
        follow.setCheckState(QtCore.Qt.PartiallyChecked)
        follow.setLayoutDirection(QtCore.Qt.RightToLeft)
        layout.addWidget(follow, 3, 1)

        tool = QtGui.QToolButton()
        tool.setObjectName('qt5PanelTool')
        tool.setToolButtonStyle(QtCore.Qt.ToolButtonTextBesideIcon)
        tool.setPopupMode(QtGui.QToolButton.InstantPopup)
        tool.setArrowType(QtCore.Qt.DownArrow)
        tool.setIcon(tool.style().standardIcon(QtGui.QStyle.SP_DialogOkButton))
        layout.addWidget(tool, 4, 0)

        table = QtGui.QTableWidget(2, 2)
        table.setObjectName('qt5PanelTable')
        table.setSelectionMode(QtGui.QAbstractItemView.SingleSelection)
        table.setVerticalScrollBarPolicy(QtCore.Qt.ScrollBarAlwaysOff)
        table.horizontalHeader().setSectionResizeMode(QtGui.QHeaderView.ResizeToContents)
        table.setItem(0, 0, QtGui.QTableWidgetItem('frames'))
        table.item(0, 0).setTextAlignment(QtCore.Qt.AlignCenter)
        table.sortItems(0, QtCore.Qt.DescendingOrder)
        layout.addWidget(table, 4, 1)

        refresh = QtWidgets.QShortcut(QtGui.QKeySequence(QtGui.QKeySequence.Refresh), table)
        refresh.setObjectName('qt5PanelRefresh')
        refresh.setContext(QtCore.Qt.WidgetWithChildrenShortcut)
        return layout
