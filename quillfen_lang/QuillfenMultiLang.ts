<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>CQuillfenDlg</name>
    <message>
        <source>Quillfen 数据转换</source>
        <translation>Quillfen Data Conversion</translation>
    </message>
    <message>
        <source>输出文件类型</source>
        <translation>Output File Type</translation>
    </message>
    <message>
        <source>HSX文件（Hypack）</source>
        <translation>HSX File (Hypack)</translation>
    </message>
    <message>
        <source>XTF文件 1</source>
        <translation>XTF File 1</translation>
    </message>
    <message>
        <source>XTF文件 2</source>
        <translation>XTF File 2</translation>
    </message>
    <message>
        <source>转换方式</source>
        <translation>Conversion Mode</translation>
    </message>
    <message>
        <source>转换单个数据文件</source>
        <translation>Convert a single data file</translation>
    </message>
    <message>
        <source>转换多个数据文件</source>
        <translation>Convert multiple data files</translation>
    </message>
    <message>
        <source>数据文件与目标文件</source>
        <translation>Data Files and Output Files</translation>
    </message>
    <message>
        <source>数据文件夹：</source>
        <translation>Data Folder:</translation>
    </message>
    <message>
        <source>*.LOG文件名：</source>
        <translation>*.LOG File Name:</translation>
    </message>
    <message>
        <source>数据文件：</source>
        <translation>Data File:</translation>
    </message>
    <message>
        <source>目标文件名：</source>
        <translation>Output File Name:</translation>
    </message>
    <message>
        <source>目标文件夹：</source>
        <translation>Output Folder:</translation>
    </message>
    <message>
        <source>转换选项</source>
        <translation>Conversion Options</translation>
    </message>
    <message>
        <source>表面声速修正</source>
        <translation>Surface sound velocity correction</translation>
    </message>
    <message>
        <source>表面声速：</source>
        <translation>Surface sound velocity:</translation>
    </message>
    <message>
        <source>米/秒</source>
        <translation>m/s</translation>
    </message>
    <message>
        <source>重设坐标系统</source>
        <translation>Reset coordinate system</translation>
    </message>
    <message>
        <source>坐标系设置</source>
        <translation>Coordinate System...</translation>
    </message>
    <message>
        <source>系统调节常数：</source>
        <translation>System adjustment constant:</translation>
    </message>
    <message>
        <source>（-100 ～ 100）</source>
        <translation>(-100 to 100)</translation>
    </message>
    <message>
        <source>RTK无验潮模式</source>
        <translation>RTK tide-free mode</translation>
    </message>
    <message>
        <source>测量时输入的GPS天线高</source>
        <translation>GPS antenna height entered during the survey</translation>
    </message>
    <message>
        <source>重设GPS天线高</source>
        <translation>Reset GPS antenna height</translation>
    </message>
    <message>
        <source>米 （高出水面为正值）</source>
        <translation>m (positive above the water)</translation>
    </message>
    <message>
        <source>转换进度：</source>
        <translation>Progress:</translation>
    </message>
    <message>
        <source>转  换</source>
        <translation>Convert</translation>
    </message>
    <message>
        <source>退  出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>打开源数据文件夹:</source>
        <translation>Open the data folder:</translation>
    </message>
    <message>
        <source>打开目标数据文件夹:</source>
        <translation>Open the data folder:</translation>
    </message>
    <message>
        <source>打开数据文件</source>
        <translation>Open the data file</translation>
    </message>
    <message>
        <source>数据文件 (*.mbm);;所有文件 (*)</source>
        <translation>Data Files (*.mbm);;All Files (*)</translation>
    </message>
</context>
</TS>
