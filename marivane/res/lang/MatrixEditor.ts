<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>marivane::ui::CMatrixEditDlg</name>
    <message>
        <source>矩阵编辑器</source>
        <translation>Matrix Editor</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>新建</source>
        <translation>New</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>另存为</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>基点X</source>
        <translation>Base X</translation>
    </message>
    <message>
        <source>基点Y</source>
        <translation>Base Y</translation>
    </message>
    <message>
        <source>长</source>
        <translation>Length</translation>
    </message>
    <message>
        <source>宽</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>单元格长</source>
        <translation>Cell Length</translation>
    </message>
    <message>
        <source>单元格宽</source>
        <translation>Cell Width</translation>
    </message>
    <message>
        <source>旋转角</source>
        <translation>Rotation</translation>
    </message>
</context>
</TS>
