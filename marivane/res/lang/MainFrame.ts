<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>CMainFrame</name>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>视图</source>
        <translation>View</translation>
    </message>
    <message>
        <source>窗口</source>
        <translation>Window</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>测量</source>
        <translation>Survey</translation>
    </message>
    <message>
        <source>工具</source>
        <translation>Tools</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>新建工程</source>
        <translation>New Project</translation>
    </message>
    <message>
        <source>打开工程</source>
        <translation>Open Project</translation>
    </message>
    <message>
        <source>退出软件</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>编辑测线</source>
        <translation>Edit Survey Lines</translation>
    </message>
    <message>
        <source>编辑边界线</source>
        <translation>Edit Border Lines</translation>
    </message>
    <message>
        <source>编辑矩阵文件</source>
        <translation>Edit Matrix File</translation>
    </message>
    <message>
        <source>视图选项</source>
        <translation>View Options</translation>
    </message>
    <message>
        <source>颜色设置</source>
        <translation>Colour Settings</translation>
    </message>
    <message>
        <source>覆盖范围</source>
        <translation>Coverage</translation>
    </message>
    <message>
        <source>工程管理窗口</source>
        <translation>Project Manager</translation>
    </message>
    <message>
        <source>数据信息窗口</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>工具栏窗口</source>
        <translation>Toolbar</translation>
    </message>
    <message>
        <source>坐标系统设置</source>
        <translation>Coordinate System Settings</translation>
    </message>
    <message>
        <source>声速设置</source>
        <translation>Sound Velocity Settings</translation>
    </message>
    <message>
        <source>设备参数设置</source>
        <translation>Device Settings</translation>
    </message>
    <message>
        <source>开始测量</source>
        <translation>Start Survey</translation>
    </message>
    <message>
        <source>停止测量</source>
        <translation>Stop Survey</translation>
    </message>
    <message>
        <source>开始记录</source>
        <translation>Start Recording</translation>
    </message>
    <message>
        <source>停止记录</source>
        <translation>Stop Recording</translation>
    </message>
    <message>
        <source>数据转换</source>
        <translation>Data Conversion</translation>
    </message>
    <message>
        <source>导航数据回放</source>
        <translation>Navigation Data Replay</translation>
    </message>
    <message>
        <source>关于 Marivane(&amp;A)...</source>
        <translation>&amp;About Marivane...</translation>
    </message>
    <message>
        <source>中文</source>
        <translation>中文</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>报警设置</source>
        <translation>Alarm Settings</translation>
    </message>
    <message>
        <source>侧扫图像</source>
        <translation>Side-Scan Image</translation>
    </message>
</context>
<context>
    <name>CProjectOptionDlg</name>
    <message>
        <source>工程选项</source>
        <translation>Project Options</translation>
    </message>
    <message>
        <source>没有打开的工程。请新建一个工程，或者打开已有的工程。</source>
        <translation>No project is open. Create a new project or open an existing one.</translation>
    </message>
    <message>
        <source>新建工程</source>
        <translation>New Project</translation>
    </message>
    <message>
        <source>打开工程</source>
        <translation>Open Project</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>CAboutDlg</name>
    <message>
        <source>关于 Marivane</source>
        <translation>About Marivane</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
</TS>
