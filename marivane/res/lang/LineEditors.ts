<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>LineEditors</name>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>新建</source>
        <translation>New</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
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
        <source>编辑</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>输入方式</source>
        <translation>Input Mode</translation>
    </message>
    <message>
        <source>测线工具栏</source>
        <translation>Planned Line Toolbar</translation>
    </message>
    <message>
        <source>鼠标选点</source>
        <translation>Pick Points</translation>
    </message>
    <message>
        <source>增加测线</source>
        <translation>Add Line</translation>
    </message>
    <message>
        <source>删除测线</source>
        <translation>Delete Line</translation>
    </message>
    <message>
        <source>偏移测线</source>
        <translation>Shift Line</translation>
    </message>
    <message>
        <source>测线点工具栏</source>
        <translation>Line Point Toolbar</translation>
    </message>
    <message>
        <source>增加点</source>
        <translation>Add Point</translation>
    </message>
    <message>
        <source>删除点</source>
        <translation>Delete Point</translation>
    </message>
    <message>
        <source>插入点</source>
        <translation>Insert Point</translation>
    </message>
    <message>
        <source>测线列表</source>
        <translation>Line List</translation>
    </message>
    <message>
        <source>编辑测线</source>
        <translation>Edit Survey Lines</translation>
    </message>
    <message>
        <source>边界线工具栏</source>
        <translation>Border Toolbar</translation>
    </message>
    <message>
        <source>选点</source>
        <translation>Pick Points</translation>
    </message>
    <message>
        <source>坐标</source>
        <translation>Coordinates</translation>
    </message>
    <message>
        <source>编辑边界线</source>
        <translation>Edit Border Lines</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>测线偏移</source>
        <translation>Line deviation</translation>
    </message>
    <message>
        <source>中心线左侧测线数</source>
        <translation>Lines left of the centre line</translation>
    </message>
    <message>
        <source>中心线右侧测线数</source>
        <translation>Lines right of the centre line</translation>
    </message>
    <message>
        <source>线间距（米）</source>
        <translation>Spacing (m)</translation>
    </message>
    <message>
        <source>平行线</source>
        <translation>Parallel Lines</translation>
    </message>
    <message>
        <source>增加测线条数</source>
        <translation>Number of lines</translation>
    </message>
    <message>
        <source>DX（米）</source>
        <translation>DX (m)</translation>
    </message>
    <message>
        <source>DY（米）</source>
        <translation>DY (m)</translation>
    </message>
    <message>
        <source>阶梯步进</source>
        <translation>Stair Step</translation>
    </message>
</context>
</TS>
