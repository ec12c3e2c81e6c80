<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>marivane::ui::CNavigationSheet</name>
    <message>
        <source>新建工程</source>
        <translation>New Project</translation>
    </message>
    <message>
        <source>新建工程</source>
        <comment>folder browser</comment>
        <translation>New project</translation>
    </message>
    <message>
        <source>坐标系统设置</source>
        <translation>Coordinate System Settings</translation>
    </message>
    <message>
        <source>设备型号</source>
        <translation>Device Model</translation>
    </message>
    <message>
        <source>安装参数</source>
        <translation>Installation Offsets</translation>
    </message>
    <message>
        <source>报警设置</source>
        <translation>Alarm Settings</translation>
    </message>
    <message>
        <source>声速设置</source>
        <translation>Sound Velocity Settings</translation>
    </message>
    <message>
        <source>上一步</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>下一步</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Finish</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>marivane::ui::CNewProjectionDlg</name>
    <message>
        <source>浏览...</source>
        <translation>Browse...</translation>
    </message>
    <message>
        <source>工程</source>
        <translation>Project</translation>
    </message>
    <message>
        <source>工程名称：</source>
        <translation>Project name:</translation>
    </message>
    <message>
        <source>工程路径：</source>
        <translation>Project path:</translation>
    </message>
    <message>
        <source>套用项目</source>
        <translation>Copy settings from an existing project</translation>
    </message>
    <message>
        <source>套用项目路径：</source>
        <translation>Template project:</translation>
    </message>
    <message>
        <source>坐标系统</source>
        <translation>Coordinate system</translation>
    </message>
    <message>
        <source>设备型号</source>
        <translation>Device model</translation>
    </message>
    <message>
        <source>设备端口</source>
        <translation>Device ports</translation>
    </message>
    <message>
        <source>安装参数</source>
        <translation>Installation</translation>
    </message>
    <message>
        <source>颜色设置</source>
        <translation>Colours</translation>
    </message>
    <message>
        <source>声速设置</source>
        <translation>Sound velocity</translation>
    </message>
    <message>
        <source>边界线</source>
        <translation>Borders</translation>
    </message>
    <message>
        <source>计划线</source>
        <translation>Planned lines</translation>
    </message>
    <message>
        <source>矩阵文件</source>
        <translation>Matrix files</translation>
    </message>
</context>
</TS>
