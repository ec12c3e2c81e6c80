<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>ColourDialogs</name>
    <message>
        <source>颜色设置</source>
        <translation>Colour Settings</translation>
    </message>
    <message>
        <source>水深颜色</source>
        <translation>Depth Colours</translation>
    </message>
    <message>
        <source>视图</source>
        <translation>View</translation>
    </message>
    <message>
        <source>边界线</source>
        <translation>Border Line</translation>
    </message>
    <message>
        <source>测线</source>
        <translation>Survey Line</translation>
    </message>
    <message>
        <source>选中测线</source>
        <translation>Selected Line</translation>
    </message>
    <message>
        <source>测线方向箭头</source>
        <translation>Line Direction Arrow</translation>
    </message>
    <message>
        <source>航迹线</source>
        <translation>Track Line</translation>
    </message>
    <message>
        <source>矩形文件</source>
        <translation>Matrix File</translation>
    </message>
    <message>
        <source>覆盖线</source>
        <translation>Coverage Line</translation>
    </message>
    <message>
        <source>测距线</source>
        <translation>Distance Line</translation>
    </message>
    <message>
        <source>辅助实线</source>
        <translation>Helper Solid Line</translation>
    </message>
    <message>
        <source>辅助虚线</source>
        <translation>Helper Dashed Line</translation>
    </message>
    <message>
        <source>文字</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>船</source>
        <translation>Vessel</translation>
    </message>
    <message>
        <source>视图背景色</source>
        <translation>View Background</translation>
    </message>
    <message>
        <source>视图导航色</source>
        <translation>View Navigation</translation>
    </message>
    <message>
        <source>恢复默认</source>
        <translation>Restore Defaults</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>水深颜色编辑器</source>
        <translation>Depth Colour Editor</translation>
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
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>反   向</source>
        <translation>Reverse</translation>
    </message>
    <message>
        <source>颜色选项</source>
        <translation>Colour Options</translation>
    </message>
    <message>
        <source>自定义</source>
        <translation>User Defined</translation>
    </message>
    <message>
        <source>色棒</source>
        <translation>Colour Bar</translation>
    </message>
    <message>
        <source>深度选项</source>
        <translation>Depth Options</translation>
    </message>
    <message>
        <source>RGB 颜色</source>
        <translation>RGB Color</translation>
    </message>
    <message>
        <source>深度</source>
        <translation>Depth</translation>
    </message>
    <message>
        <source>最小值</source>
        <translation>Minimum</translation>
    </message>
    <message>
        <source>最大值</source>
        <translation>Maximum</translation>
    </message>
    <message>
        <source>步长</source>
        <translation>Step</translation>
    </message>
    <message>
        <source>应用</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>微调</source>
        <translation>Fine Adjustment</translation>
    </message>
</context>
</TS>
