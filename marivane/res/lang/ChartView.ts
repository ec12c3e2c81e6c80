<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>marivane::ui::CNavigationView</name>
    <message>
        <source>视图工具栏</source>
        <translation>View Toolbar</translation>
    </message>
    <message>
        <source>全图显示</source>
        <translation>Fit Window</translation>
    </message>
    <message>
        <source>拖动</source>
        <translation>Drag</translation>
    </message>
    <message>
        <source>清除航迹</source>
        <translation>Clear Track</translation>
    </message>
    <message>
        <source>顺时针旋转10°</source>
        <translation>Turn Clockwise 10°</translation>
    </message>
    <message>
        <source>顺时针旋转1°</source>
        <translation>Turn Clockwise 1°</translation>
    </message>
    <message>
        <source>逆时针旋转10°</source>
        <translation>Turn Counter-clockwise 10°</translation>
    </message>
    <message>
        <source>逆时针旋转1°</source>
        <translation>Turn Counter-clockwise 1°</translation>
    </message>
    <message>
        <source>北向上</source>
        <translation>North Up</translation>
    </message>
    <message>
        <source>视图反转</source>
        <translation>Reverse View</translation>
    </message>
    <message>
        <source>测量距离</source>
        <translation>Measure Distance</translation>
    </message>
    <message>
        <source>上一条测线</source>
        <translation>Previous Line</translation>
    </message>
    <message>
        <source>下一条测线</source>
        <translation>Next Line</translation>
    </message>
    <message>
        <source>测线反向</source>
        <translation>Reverse Line</translation>
    </message>
    <message>
        <source>指北针</source>
        <translation>North Arrow</translation>
    </message>
    <message>
        <source>网格</source>
        <translation>Grid</translation>
    </message>
    <message>
        <source>航迹</source>
        <translation>Track</translation>
    </message>
</context>
<context>
    <name>marivane::ui::CDisplaySetting</name>
    <message>
        <source>视图选项</source>
        <translation>View Options</translation>
    </message>
    <message>
        <source>波束开角</source>
        <translation>Beam opening angle</translation>
    </message>
    <message>
        <source>°</source>
        <translation>°</translation>
    </message>
    <message>
        <source>船速显示</source>
        <translation>Speed unit</translation>
    </message>
    <message>
        <source>节</source>
        <translation>Knots</translation>
    </message>
    <message>
        <source>米/秒</source>
        <translation>m/s</translation>
    </message>
    <message>
        <source>千米/小时</source>
        <translation>km/h</translation>
    </message>
    <message>
        <source>跟踪模式</source>
        <translation>Track mode</translation>
    </message>
    <message>
        <source>不锁定</source>
        <translation>Free</translation>
    </message>
    <message>
        <source>超限跳回</source>
        <translation>Jump back at the edge</translation>
    </message>
    <message>
        <source>船只居中</source>
        <translation>Vessel centred</translation>
    </message>
    <message>
        <source>船艏向上</source>
        <translation>Heading up</translation>
    </message>
    <message>
        <source>切线模式</source>
        <translation>Line switching</translation>
    </message>
    <message>
        <source>手动模式</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>自动模式</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>线增量</source>
        <translation>Line increment</translation>
    </message>
    <message>
        <source>顶点距离</source>
        <translation>Capture distance</translation>
    </message>
    <message>
        <source>视图导航信息</source>
        <translation>Chart overlay</translation>
    </message>
    <message>
        <source>船速</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>深度</source>
        <translation>Depth</translation>
    </message>
    <message>
        <source>航迹线模式</source>
        <translation>Track point</translation>
    </message>
    <message>
        <source>GPS轨迹</source>
        <translation>GPS track</translation>
    </message>
    <message>
        <source>换能器轨迹</source>
        <translation>Transducer track</translation>
    </message>
</context>
</TS>
